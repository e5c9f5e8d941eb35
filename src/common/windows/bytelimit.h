#pragma once
// A text field whose stored width is counted in code-page-949 bytes (a Hangul syllable takes
// two): the field takes no text that would not fit, as the store and the files count it.

class QLineEdit;

namespace belnorfb {

// Limits `edit` to `bytes` bytes of code page 949.
void LimitToBytes(QLineEdit* edit, int bytes);

} // namespace belnorfb
