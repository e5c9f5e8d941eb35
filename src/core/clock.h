#pragma once
// "Now" comes through this seam, so date rules can be tried on fixed days.

#include <QDateTime>

namespace belnorfb {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
    QDate Today() const { return Now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime Now() const override { return m_now; }
    void Set(QDateTime now) { m_now = std::move(now); }

private:
    QDateTime m_now;
};

// The clock the program runs on; tests replace it for their duration.
Clock& CurrentClock();
void SetCurrentClock(Clock* clock); // nullptr restores the system clock

} // namespace belnorfb
