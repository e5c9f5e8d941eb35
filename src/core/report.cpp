#include "core/report.h"

namespace belnorfb::report {

Paginator::Paginator(PageSink& sink, HeaderFn header, PageFormat format)
    : m_sink(sink), m_header(std::move(header)), m_format(format) {}

void Paginator::StartPage() {
    m_page = Page{};
    m_page.number = ++m_pageNumber;
    m_open = true;
    m_y = 0;
    if (m_header)
        Place(m_header(m_page.number));
    m_bodyTop = m_y;
}

void Paginator::Place(const Band& band) {
    for (Item item : band.items) {
        item.y += m_y;
        m_page.items.append(std::move(item));
    }
    for (Rule rule : band.rules) {
        rule.y += m_y;
        m_page.rules.append(rule);
    }
    m_y += band.height;
}

void Paginator::Add(const Band& band) {
    if (!m_open)
        StartPage();
    // A band that does not fit goes to the next page, unless the page holds nothing but its
    // header: then no page would hold it, and it is clipped where this one ends.
    if (m_y + band.height > m_format.PrintableHeight() + 1e-9 && m_y > m_bodyTop) {
        m_sink.TakePage(m_page);
        StartPage();
    }
    Place(band);
}

void Paginator::Finish() {
    if (!m_open)
        StartPage();
    m_sink.TakePage(m_page);
    m_open = false;
}

} // namespace belnorfb::report
