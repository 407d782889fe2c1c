#include "calendar/command_line/text_out.hpp"

#include "platform/text/cp437.hpp"

namespace calendar {

void FdTextOut::write(std::string_view cp437) { sink_.write(platform::cp437_to_utf8(cp437)); }

}  // namespace calendar
