#pragma once
// A banded report as data, laid out into A4 pages without a paint device: a page header on
// every page, then bands (detail lines, group footers, the summary) one under the other, a new
// page whenever the next band does not fit. Positions and sizes are in millimetres from the
// top-left corner of the printable area (inside the margins). Pages are handed to a sink as
// soon as they are full, so a report of any length is laid out in memory of one page.
//
// Painting lives with the windows (common/reportpaint.h); this part has no font metrics, so
// every band has a fixed height and every item a fixed box that the painter clips to.

#include <QList>
#include <QString>
#include <functional>

namespace belnorfb::report {

enum class Align { Left, Center, Right };

struct Style {
    bool bold = false;
    bool italic = false;
    double pointSize = 9.0;
};

// One text in a box; y is relative to the top of its band (in a Band) or of the printable area
// (in a Page).
struct Item {
    double x = 0, y = 0, width = 0, height = 0;
    QString text;
    Align align = Align::Left;
    Style style;
};

// A horizontal rule from x1 to x2 at height y (same frame as items).
struct Rule {
    double x1 = 0, x2 = 0, y = 0;
};

struct Band {
    double height = 0;
    QList<Item> items;
    QList<Rule> rules;
};

struct Page {
    int number = 0; // 1-based
    QList<Item> items;
    QList<Rule> rules;
};

struct PageFormat {
    double widthMm = 210, heightMm = 297; // A4 portrait
    double marginMm = 10;
    double PrintableWidth() const { return widthMm - 2 * marginMm; }
    double PrintableHeight() const { return heightMm - 2 * marginMm; }
};

// Receives each page once it is laid out.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void TakePage(const Page& page) = 0;
};

// Lays bands into pages. The header is asked for on every page, with that page's number, and
// put at its top. A band taller than the room under the header is put on a page of its own
// and clipped by the page's end.
class Paginator {
public:
    using HeaderFn = std::function<Band(int pageNumber)>;
    Paginator(PageSink& sink, HeaderFn header, PageFormat format = {});

    void Add(const Band& band);
    // Hands over the last page. A report without bands still has its first page.
    void Finish();

    int PageCount() const { return m_pageNumber; }
    const PageFormat& Format() const { return m_format; }

private:
    void StartPage();
    void Place(const Band& band);

    PageSink& m_sink;
    HeaderFn m_header;
    PageFormat m_format;
    Page m_page;
    int m_pageNumber = 0;
    double m_y = 0; // where the next band goes
    double m_bodyTop = 0;
    bool m_open = false;
};

// Counts the pages it passes on (to `next`, when there is one).
class PageCounter final : public PageSink {
public:
    explicit PageCounter(PageSink* next = nullptr) : m_next(next) {}
    void TakePage(const Page& page) override {
        ++pages;
        if (m_next)
            m_next->TakePage(page);
    }
    int pages = 0;

private:
    PageSink* m_next;
};

// A sink that keeps every page: for tests and small reports.
class PageList final : public PageSink {
public:
    void TakePage(const Page& page) override { pages.append(page); }
    QList<Page> pages;
};

} // namespace belnorfb::report
