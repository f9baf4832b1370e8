/*
 * Picks the text segment from the BIOS port byte; any value but 0xD4 means monochrome.
 */
#include "ui/video_segment.h"

#include "platform/video_memory.h"

namespace zelmora {

std::uint16_t video_segment() {
    return platform::bios_video_port_low() == 0xD4 ? platform::colour_segment
                                                   : platform::mono_segment;
}

}  // namespace zelmora
