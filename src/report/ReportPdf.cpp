#include "report/ReportPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "history/HistoryNames.h"
#include "history/HistoryText.h"

namespace Brellix {

namespace {

constexpr double PageWidth = 595.28, PageHeight = 841.89;  // A4 in points
constexpr double Margin = 48;
constexpr const char* Font = "DejaVu Sans";

struct Rgb {
    double r, g, b;
};
constexpr Rgb Ink{0.13, 0.13, 0.13}, Accent{0.16, 0.42, 0.85}, Mark{0.85, 0.35, 0.05},
    Muted{0.6, 0.6, 0.6}, Band{0.2, 0.6, 0.2};

void Color(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void Face(cairo_t* cr, double size, bool bold = false) {
    cairo_select_font_face(cr, Font, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double Width(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void Say(cairo_t* cr, double x, double y, const std::string& text) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// Writes `text` from `y` within `width`, breaking at spaces; returns the y after it.
double Paragraph(cairo_t* cr, double x, double y, double width, const std::string& text,
                 double lineHeight) {
    std::string line, word;
    auto flush = [&] {
        Say(cr, x, y, line);
        y += lineHeight;
        line.clear();
    };
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        word = text.substr(at, space - at);
        at = space + 1;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && Width(cr, longer) > width) {
            flush();
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        flush();
    return y;
}

// The trend's measure over its dates, inside its band; a sentence instead when nothing has a
// value.
void TrendPlot(cairo_t* cr, const DrillTrend& t, double x, double y, double w, double h) {
    const TrendMeasure& m = t.trendMeasure();
    struct P {
        double x, y;
        const DrillTrend::Entry* entry;
    };
    std::vector<P> points;
    for (const DrillTrend::Entry& e : t.sessions)
        if (e.digest.measure)
            points.push_back({HistoryText::Day(e.digest.summary.startedAt), *e.digest.measure, &e});
    Face(cr, 11, true);
    Color(cr, Ink);
    Say(cr, x, y - 8,
        std::string(m.name) + (m.unit.empty() ? "" : " (" + std::string(m.unit) + ")") +
            " por fecha");
    if (points.empty()) {
        Face(cr, 11);
        Say(cr, x, y + 20, "Ninguna sesión tiene " + std::string(m.name) + " que dibujar.");
        return;
    }
    double minX = points.front().x, maxX = minX, low = points.front().y, high = low;
    for (const P& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    if (t.measure) {
        low = std::min(low, t.measure->mean - t.measure->mdc95);
        high = std::max(high, t.measure->mean + t.measure->mdc95);
    }
    const double margin = std::max((high - low) * 0.1, 1e-6);
    low -= margin;
    high += margin;
    if (maxX <= minX)
        maxX = minX + 1;
    const double left = x + 46, right = x + w - 10, top = y + 6, bottom = y + h - 22;
    auto X = [&](double v) { return left + (v - minX) / (maxX - minX) * (right - left); };
    auto Y = [&](double v) { return top + (high - v) / (high - low) * (bottom - top); };

    cairo_set_line_width(cr, 0.8);
    Color(cr, Muted);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_stroke(cr);
    if (t.measure) {
        Color(cr, Band, 0.22);
        const double y0 = Y(t.measure->mean + t.measure->mdc95),
                     y1 = Y(t.measure->mean - t.measure->mdc95);
        cairo_rectangle(cr, left, y0, right - left, y1 - y0);
        cairo_fill(cr);
        Color(cr, Band);
        const double dash[] = {4, 3};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, left, Y(t.measure->mean));
        cairo_line_to(cr, right, Y(t.measure->mean));
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    Face(cr, 9);
    Color(cr, Ink);
    for (double v : {low + margin, high - margin}) {
        const std::string label = m.Text(v);
        Say(cr, left - 4 - Width(cr, label), Y(v) + 3, label);
    }
    const std::string first = HistoryText::Date(minX), last = HistoryText::Date(points.back().x);
    Say(cr, left, bottom + 14, first);
    if (last != first)
        Say(cr, right - Width(cr, last), bottom + 14, last);
    for (const P& p : points) {
        const DrillTrend::Entry& e = *p.entry;
        Color(cr, !e.Measured() ? Muted : e.RealChange() ? Mark : Accent);
        cairo_new_path(cr);  // a dot of its own, not joined to the text before it
        cairo_arc(cr, X(p.x), Y(p.y), 3.6, 0, 2 * 3.14159265358979);
        cairo_fill(cr);
    }
    Face(cr, 8);
    Color(cr, Ink);
    Say(cr, left, bottom + 28,
        "Verde: línea base ± cambio mínimo real (MDC95). Naranja: cambio real. Gris: sesión que "
        "no cuenta.");
}

void Header(cairo_t* cr, const std::string& title, const std::string& subtitle) {
    Color(cr, Accent);
    cairo_rectangle(cr, 0, 0, PageWidth, 86);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    Face(cr, 22, true);
    Say(cr, Margin, 44, title);
    Face(cr, 11);
    Say(cr, Margin, 66, subtitle);
}

}  // namespace

Status ReportPdf::Write(const AthleteReport& report, const std::filesystem::path& path) {
    // It names people: readable by its owner only from the moment it exists.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error{"No se pudo escribir " + path.string() + ": " +
                     std::generic_category().message(errno)};
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        const int out = *static_cast<int*>(closure);
        while (length > 0) {
            const ssize_t n = ::write(out, data, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return CAIRO_STATUS_WRITE_ERROR;
            data += n;
            length -= static_cast<unsigned int>(n);
        }
        return CAIRO_STATUS_SUCCESS;
    };
    int target = fd;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(write, &target, PageWidth, PageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   ("Informe de " + report.athlete).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Brellix");
    cairo_t* cr = cairo_create(surface);

    Header(cr, report.athlete, "Informe del historial · " + report.generatedAt);
    double y = 120;
    if (const DrillTrend* t = report.mainTrend()) {
        Face(cr, 12, true);
        Color(cr, Ink);
        Say(cr, Margin, y, std::string(HistoryNames::Title(t->mode)) + " · " + t->settings.Text());
        y += 30;
        TrendPlot(cr, *t, Margin, y, PageWidth - 2 * Margin, 190);
        y += 190 + 40;
    }
    Face(cr, 11);
    Color(cr, Ink);
    for (const std::string& line : report.Lines())
        y = Paragraph(cr, Margin, y, PageWidth - 2 * Margin, line, 15) + 5;
    if (const auto others = report.OtherLines(); !others.empty()) {
        y += 8;
        Face(cr, 11, true);
        Say(cr, Margin, y, "Otros ejercicios");
        y += 16;
        Face(cr, 9);
        for (const std::string& line : others) {
            if (y > PageHeight - Margin)
                break;  // the squad's page and history show carry the rest
            y = Paragraph(cr, Margin, y, PageWidth - 2 * Margin, line, 12) + 3;
        }
    }
    cairo_show_page(cr);

    Header(cr, "Equipo", "Informe del historial · " + report.generatedAt);
    y = 120;
    Face(cr, 11);
    Color(cr, Ink);
    for (const std::string& line : report.SquadLines())
        y = Paragraph(cr, Margin, y, PageWidth - 2 * Margin, line, 15) + 6;
    cairo_show_page(cr);

    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (::close(fd) != 0 && status == CAIRO_STATUS_SUCCESS)
        return Error{"No se pudo escribir " + path.string() + ": " +
                     std::generic_category().message(errno)};
    if (status != CAIRO_STATUS_SUCCESS)
        return Error{"No se pudo escribir " + path.string() + ": " +
                     cairo_status_to_string(status)};
    return {};
}

void ReportPdf::ReleaseFonts() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace Brellix
