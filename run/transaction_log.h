#pragma once
// The report of one run: the configuration in force, a count per category,
// and for every category that is not empty the subscribers listed with their
// record number, name, level, expiry date, days left and last call.
//
// The run loop adds each classified subscriber's record number to its
// category; write() produces the file once, at the end of the run, in fake
// runs as well. A log file that cannot be created is skipped: the run's
// outcome does not depend on it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "run/subscriber_status.h"

namespace zelmora {

class RenewalRun;

class TransactionLog {
  public:
    // Fixes the file's path from the configuration file's name and the
    // program's directory.
    explicit TransactionLog(RenewalRun& run);
    TransactionLog(const TransactionLog&) = delete;
    TransactionLog& operator=(const TransactionLog&) = delete;

    void add(SubscriberCategory category, std::uint32_t record);
    // Writes the report, showing a "Generating log file" box with a spinner
    // meanwhile. False when it could not be written (said on standard error).
    bool write();

    const std::string& path() const { return path_; }
    const std::vector<std::uint32_t>& records(SubscriberCategory category) const {
        return lists_[category_index(category)];
    }

  private:
    RenewalRun& run_;
    std::array<std::vector<std::uint32_t>, subscriber_category_count> lists_;
    std::string path_;
};

// The log's file name for a configuration path: the file-name part cut to 12
// characters and at its last '.', then ".log".
std::string log_file_name(const std::string& ini_path);

// How the log names the configuration file: a DOS path upper-cased; a host
// path in DOS form where the drive map covers it, else as written.
std::string shown_ini_path(const std::string& ini_path);

}  // namespace zelmora
