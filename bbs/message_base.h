#pragma once
// The BBS's message base: MWORK\MCONF.DAT with one record per conference,
// and per conference k the headers in MWORK\M%04d.HDR and the texts in
// MWORK\M%04d.TXT. Only what a posting needs: read a conference, append
// a text and its header, advance the conference's last message number, and
// copy an attachment into MWORK\.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbs/record_fields.h"
#include "bbs/shared_file.h"

namespace zelmora {

struct Board;

namespace conference_layout {
inline constexpr std::size_t size = 1024;
inline constexpr std::size_t last_message_number = 47;
inline constexpr std::size_t flags = 53;  // bits 0..7 belong to the BBS
inline constexpr int first_reserved_flag = 8;
inline constexpr int last_flag = 79;
inline constexpr std::size_t reserved = 63;  // to the end of the record
}  // namespace conference_layout

namespace header_layout {
inline constexpr std::size_t size = 1024;
inline constexpr std::size_t from = 0;
inline constexpr std::size_t to = 61;
inline constexpr std::size_t subject = 122;
inline constexpr std::size_t name_width = 61;  // From, To and Subject alike
inline constexpr std::size_t attachment = 183;
inline constexpr std::size_t attachment_width = 81;
inline constexpr std::size_t posted = 264;  // "MM/DD/YY HH:MM"
inline constexpr std::size_t posted_width = 31;
inline constexpr std::size_t text_offset = 295;
inline constexpr std::size_t text_length = 299;  // with the closing NUL
inline constexpr std::size_t number = 303;
inline constexpr std::size_t unused = 307;  // always zero
inline constexpr std::size_t from_hash = 311;
inline constexpr std::size_t to_hash = 315;
inline constexpr std::size_t flags = 319;
inline constexpr int conference_flag = 0;  // bit 0 of the conference's flags
inline constexpr int private_flag = 2;
inline constexpr int last_flag = 79;
inline constexpr std::size_t reserved = 329;  // to the end of the record
}  // namespace header_layout

// One record of MCONF.DAT, as read.
struct ConferenceRecord {
    std::array<std::uint8_t, conference_layout::size> bytes{};

    std::int32_t last_message_number() const {
        return field_i32(bytes, conference_layout::last_message_number);
    }
    // Bit 0 of the conference flags, carried into every header written.
    bool flag_bit0() const { return (bytes[conference_layout::flags] & 1u) != 0; }
};

// One record of M%04d.HDR.
struct MessageHeader {
    std::array<std::uint8_t, header_layout::size> bytes{};

    void clear() { bytes.fill(0); }
    // Texts are cut to leave room for their NUL.
    void set_from(std::string_view name) {
        put_text(header_layout::from, header_layout::name_width, name);
    }
    void set_to(std::string_view name) {
        put_text(header_layout::to, header_layout::name_width, name);
    }
    void set_subject(std::string_view text) {
        put_text(header_layout::subject, header_layout::name_width, text);
    }
    void set_attachment(std::string_view name) {
        put_text(header_layout::attachment, header_layout::attachment_width, name);
    }
    void set_posted(std::string_view when) {
        put_text(header_layout::posted, header_layout::posted_width, when);
    }
    void set_text_offset(std::int32_t offset) {
        put_field_i32(bytes, header_layout::text_offset, offset);
    }
    void set_text_length(std::int32_t length) {
        put_field_i32(bytes, header_layout::text_length, length);
    }
    void set_number(std::int32_t number) { put_field_i32(bytes, header_layout::number, number); }
    void set_from_hash(std::int32_t hash) { put_field_i32(bytes, header_layout::from_hash, hash); }
    void set_to_hash(std::int32_t hash) { put_field_i32(bytes, header_layout::to_hash, hash); }
    void set_flag(int bit, bool on);

    std::string from() const {
        return field_text(bytes, header_layout::from, header_layout::name_width);
    }
    std::string to() const {
        return field_text(bytes, header_layout::to, header_layout::name_width);
    }
    std::string subject() const {
        return field_text(bytes, header_layout::subject, header_layout::name_width);
    }
    std::string attachment() const {
        return field_text(bytes, header_layout::attachment, header_layout::attachment_width);
    }
    std::int32_t text_offset() const { return field_i32(bytes, header_layout::text_offset); }
    std::int32_t text_length() const { return field_i32(bytes, header_layout::text_length); }
    std::int32_t number() const { return field_i32(bytes, header_layout::number); }

    // The reserved flag bits and bytes zeroed, as every written header has them.
    void clear_reserved();

  private:
    void put_text(std::size_t offset, std::size_t width, std::string_view text);
};

// MWORK\M0007.HDR and the like, under the main path.
std::string message_file_path(const Board& board, int conference, std::string_view extension);

// Conference k (1 <= k <= the conference count) as MCONF.DAT holds it now.
ConferenceRecord read_conference(Board& board, int k);

// Appends one message's text and the NUL that closes it at the end of the
// text file, in one locked write (locked_append: never over bytes a node
// appended while this waited for the lock). The offset of the text, or
// nothing when it could not be written whole.
[[nodiscard]] std::optional<std::int64_t> append_message_text(SharedHandle& handle,
                                                              std::string_view text);

// Sets the conference's last message number (read afresh, changed and
// written back under one lock, reserved bits and bytes cleared).
void store_last_message_number(Board& board, int k, std::int32_t number);

// The files a posting into conference k writes: MCONF.DAT, M%04d.TXT and
// M%04d.HDR. They are opened (their DOS paths resolved) by the first
// posting and then kept open for the next, instead of being opened and
// closed for every message; all access goes through ConferenceLock, which
// makes sure under the lock that each still is the file its name holds.
// What a close reports (a network share that could not store what it was
// given) is therefore heard once, when the run closes them at its end,
// rather than after every posting; each posting's writes are made and its
// locks let go as before, and letting go of a lock is what sends an NFS
// client's writes to the server for the nodes to read.
// Destroyed, they are let go without a word (the end of the program).
class ConferenceFiles {
  public:
    ConferenceFiles(const Board& board, int k);
    ~ConferenceFiles();
    ConferenceFiles(const ConferenceFiles&) = delete;
    ConferenceFiles& operator=(const ConferenceFiles&) = delete;

    int conference() const { return conference_; }
    // Closes the files; one whose close reports an error after it was
    // written ends the program with "Unable to write: %s" (what was
    // posted may not be there).
    void close();

  private:
    friend class ConferenceLock;
    // Closes MCONF.DAT or the text file, reporting a failed close as above.
    void close_conferences();
    void close_text();

    int conference_;
    std::string conference_path_;
    std::string text_path_;
    std::string header_path_;
    SharedHandlePtr conferences_;
    SharedHandlePtr text_;
    SharedFile headers_;
};

// Holds the lock of conference k's MCONF.DAT record (on the record's bytes,
// where the nodes lock it) for its lifetime, so that no node can take the
// numbers between reading the last message number and storing the new one,
// and no node posting to the conference appends between our text and its
// header. The record is read and written only through this object
// meanwhile: any other open of MCONF.DAT would wait for the lock like a
// node does. A lock that stays held elsewhere for the whole retry minute
// ends the program.
//
// The files are kept open between postings, and a maintenance program may
// have renamed a new file over one of them meanwhile (a packed message
// base): writing on through the old descriptor would post into a file no
// longer there. So once the record is locked, each file's name is looked
// up again and compared with the file held open (device and inode); a file
// that is no longer the one its name holds, or whose name is gone, is
// closed and the name opened afresh, as a posting that opened everything
// anew would. For MCONF.DAT that means locking again on the new file. The
// look-ups come after the lock, where the posting used to open the files,
// so nothing that opening them anew would see is missed.
class ConferenceLock {
  public:
    explicit ConferenceLock(ConferenceFiles& files);
    ~ConferenceLock();
    ConferenceLock(const ConferenceLock&) = delete;
    ConferenceLock& operator=(const ConferenceLock&) = delete;

    // The record as it is now.
    ConferenceRecord read();
    // store_last_message_number under the lock already held.
    void store_last_message_number(std::int32_t number);
    // The number of the last header in M%04d.HDR; 0 when it has none. A
    // posting numbers on from the higher of this and MCONF.DAT's last
    // number, so that a conference record a node left behind its headers
    // never makes a number be given twice.
    std::int32_t last_header_number();
    // The text file, open for reading and writing; created when missing.
    // One that can be neither ends the program with "Unable to open: %s".
    SharedHandle& text();
    // Appends the header, its reserved bits and bytes cleared first, as a
    // new record after the last of M%04d.HDR (never over a header a node
    // appended meanwhile).
    void append_header(MessageHeader& header);
    // Lets go of the record; the files stay open for the next posting.
    // Nothing may be read or stored afterwards.
    void close();

  private:
    // Locks record k of the MCONF.DAT held open.
    void lock_record(int k);

    ConferenceFiles& files_;
    int conference_;
    std::string path_;
    SharedHandle* handle_ = nullptr;
    std::unique_ptr<RegionLock> lock_;
};

// What became of an attachment.
struct AttachmentCopy {
    enum class Outcome {
        copied,   // copied into MWORK\ now
        present,  // a file of that name was there already
        missing,  // the source cannot be opened for reading
        failed,   // the copy failed (the incomplete copy is removed), or the
                  // name is no file name
        refused,  // never sent: `refusal` says why
    };
    Outcome outcome = Outcome::missing;
    // The name in MWORK\ (file-name part, upper-cased); for the header only
    // when the outcome is copied or present.
    std::string stored_name;
    // For failed: the host path of the copy and the system's reason (0
    // when the name is no file name).
    std::string target_host;
    int error = 0;
    // For refused: "a FIFO, not a file", "USERS.DAT is a file of the BBS" ...
    std::string refusal;

    bool stored() const { return outcome == Outcome::copied || outcome == Outcome::present; }
};

// The file-name part of a source path, upper-cased: what the copy is stored
// as. Empty when the path ends in no file name ("." and ".." included).
std::string attachment_stored_name(std::string_view source);

// True for a name in MWORK\ that the BBS keeps its own data under: the user
// base and its indexes, the conference and file-area records, every file of
// a conference (M0001.TXT, M0001.HDR, ...), and any other .DAT, .IDX or
// .SPM file. An attachment stored under such a name would hand that file to
// the callers who download it.
bool bbs_owned_name(std::string_view stored_name);

// Why the attachment at `source` can never be sent, or nothing when it may
// be: its path names a FIFO, a socket or a device (whose open or reads could
// wait for ever), or it would be stored under a name the BBS owns. A source
// that is missing, or a directory, is not refused here: it is reported as
// missing with each message.
std::optional<std::string> attachment_refusal(std::string_view source);

// Copies an attachment into MWORK\ under its stored name, unless a file of
// that name is there already. The source is kept from writers (deny-write)
// while it is copied; the copy takes the source's date and time. A source
// that attachment_refusal refuses, and a symbolic link (or anything but a
// plain file) in MWORK\ under the stored name, are refused: nothing is
// written, and no header may name the file.
AttachmentCopy copy_attachment(const Board& board, std::string_view source);

}  // namespace zelmora
