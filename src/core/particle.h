#pragma once
// Korean particles that fit the word before them: 은/는, 을/를, 이/가, 과/와, 으로/로.
// The choice follows how the word ends when read aloud: a Hangul syllable with a final
// consonant, a digit read in Sino-Korean (일, 삼, 육, 칠, 팔, 십 and 영 end in one), a Latin
// letter read by its Korean name (L, M, N, R end in one). A value in brackets after a word is
// read when it is a number ("은행코드(45)" reads "45"); other bracketed text is a note and the
// word before it is read ("휴일(yyyymmdd)" reads "휴일").

#include <QString>

namespace belnorfb {

enum class Particle {
    Topic,     // 은 / 는
    Object,    // 을 / 를
    Subject,   // 이 / 가
    With,      // 과 / 와
    Direction, // 으로 / 로 (로 after ㄹ as well)
};

// The word followed by the particle that fits it.
QString WithParticle(const QString& word, Particle particle);

} // namespace belnorfb
