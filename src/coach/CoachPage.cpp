#include "coach/CoachPage.h"

#include <cstddef>
#include <cstdint>

namespace Brellix::Embedded {
extern const std::uint8_t coach_html[];
extern const std::size_t coach_html_size;
extern const std::uint8_t coach_js[];
extern const std::size_t coach_js_size;
extern const std::uint8_t coach_css[];
extern const std::size_t coach_css_size;
extern const std::uint8_t coach_closed_html[];
extern const std::size_t coach_closed_html_size;
}  // namespace Brellix::Embedded

namespace Brellix {

namespace {

std::string_view View(const std::uint8_t* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

std::string_view CoachPage::Html() {
    return View(Embedded::coach_html, Embedded::coach_html_size);
}
std::string_view CoachPage::Script() {
    return View(Embedded::coach_js, Embedded::coach_js_size);
}
std::string_view CoachPage::Style() {
    return View(Embedded::coach_css, Embedded::coach_css_size);
}
std::string_view CoachPage::Closed() {
    return View(Embedded::coach_closed_html, Embedded::coach_closed_html_size);
}

}  // namespace Brellix
