#pragma once
// The demo board: a few dozen users spread over every renewal category
// relative to a chosen day, three conferences, short templates, an attachment
// and a ready ZELMORA.INI.

#include "tools/bbs_description.h"

namespace zelmora::bbsgen {

BbsDescription demo_description(const Ymd& today);

}  // namespace zelmora::bbsgen
