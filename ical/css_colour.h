#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The CSS3 colour names, which calendars take for an event's colour (RFC 7986 COLOR).
namespace ical {

// The name of the CSS3 colour nearest to rgb (0xRRGGBB), by distance in RGB.
std::string_view NearestCssColourName(std::uint32_t rgb);

// The colour (0xRRGGBB) a CSS3 colour name stands for, in any case; none for another name.
std::optional<std::uint32_t> CssColour(std::string_view name);

}  // namespace ical
