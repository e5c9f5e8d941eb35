/*
 * Holds a line edit to a count of code-page-949 bytes with a validator that encodes the whole
 * input on each check.
 */
#include "common/windows/bytelimit.h"

#include "core/codec.h"

#include <QLineEdit>
#include <QValidator>

namespace belnorfb {

namespace {

class ByteLimit : public QValidator {
public:
    ByteLimit(int bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString& input, int&) const override {
        // A text over the limit is Invalid, so the edit refuses the change. For example, with 4
        // bytes two Hangul syllables (4) pass and a third (6) is refused.
        return cp949::Encode(input).size() <= m_bytes ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};

} // namespace

void LimitToBytes(QLineEdit* edit, int bytes) {
    edit->setMaxLength(bytes); // no character takes less than a byte
    edit->setValidator(new ByteLimit(bytes, edit));
}

} // namespace belnorfb
