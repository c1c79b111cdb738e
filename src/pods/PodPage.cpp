#include "pods/PodPage.h"

#include <cstddef>
#include <cstdint>

namespace Brellix::Embedded {
extern const std::uint8_t pod_html[];
extern const std::size_t pod_html_size;
extern const std::uint8_t pod_js[];
extern const std::size_t pod_js_size;
extern const std::uint8_t pod_css[];
extern const std::size_t pod_css_size;
extern const std::uint8_t pod_icon_svg[];
extern const std::size_t pod_icon_svg_size;
extern const std::uint8_t pod_forbidden_html[];
extern const std::size_t pod_forbidden_html_size;
extern const std::uint8_t pod_notfound_html[];
extern const std::size_t pod_notfound_html_size;
}  // namespace Brellix::Embedded

namespace Brellix {

namespace {

std::string_view View(const std::uint8_t* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

std::string_view PodPage::Html() {
    return View(Embedded::pod_html, Embedded::pod_html_size);
}
std::string_view PodPage::Script() {
    return View(Embedded::pod_js, Embedded::pod_js_size);
}
std::string_view PodPage::Style() {
    return View(Embedded::pod_css, Embedded::pod_css_size);
}
std::string_view PodPage::Icon() {
    return View(Embedded::pod_icon_svg, Embedded::pod_icon_svg_size);
}
std::string_view PodPage::Forbidden() {
    return View(Embedded::pod_forbidden_html, Embedded::pod_forbidden_html_size);
}
std::string_view PodPage::NotFound() {
    return View(Embedded::pod_notfound_html, Embedded::pod_notfound_html_size);
}

}  // namespace Brellix
