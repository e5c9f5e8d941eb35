/*
 * Chooses a Korean particle from the sound a word ends in. DecidingChar finds the character that
 * is read last, and EndingOf sorts it as a vowel, a final consonant or a final ㄹ. WithParticle
 * then appends the form that fits that ending.
 */
#include "core/particle.h"

namespace belnorfb {

namespace {

enum class Ending { Vowel, Final, FinalRieul };

// The character whose sound decides the particle, skipping a trailing note in brackets.
QChar DecidingChar(const QString& word) {
    QString w = word.trimmed();
    // Each pass strips one trailing bracket pair. A ')' with no '(' ends the loop, and the scan
    // below then skips it. Empty brackets "()" count as a note and are dropped.
    while (w.endsWith(u')')) {
        const qsizetype open = w.lastIndexOf(u'(');
        if (open < 0)
            break;
        const QString inside = w.mid(open + 1, w.size() - open - 2).trimmed();
        bool number = !inside.isEmpty();
        for (QChar c : inside)
            number = number && (c.isDigit() || c == u',' || c == u'.');
        // A bracketed number is read by its last character, so "x(1.5)" is decided by '5'.
        if (number)
            return inside.back();
        w = w.left(open).trimmed();
    }
    for (qsizetype i = w.size() - 1; i >= 0; --i)
        if (w[i].isLetterOrNumber())
            return w[i];
    return QChar();
}

Ending EndingOf(const QString& word) {
    const QChar c = DecidingChar(word);
    const char16_t u = c.unicode();
    // In a precomposed Hangul syllable, (u - 0xAC00) % 28 is the index of its final consonant: 0
    // means none and 8 means ㄹ. For example, 달 is U+B2EC: 0x6EC is 1772, and 1772 % 28 is 8, which
    // gives FinalRieul.
    if (u >= 0xAC00 && u <= 0xD7A3) {
        const int final = (u - 0xAC00) % 28;
        return final == 0 ? Ending::Vowel : final == 8 ? Ending::FinalRieul : Ending::Final;
    }
    // toUpper lets lowercase l, m, n and r match. Any other character, and the null QChar that an
    // empty word yields, counts as ending in a vowel.
    switch (c.toUpper().unicode()) {
    case u'1': case u'7': case u'8': case u'L':
        return Ending::FinalRieul; // 일, 칠, 팔, 엘
    case u'0': case u'3': case u'6': case u'M': case u'N':
        return Ending::Final; // 영, 삼, 육, 엠, 엔
    case u'R':
        return Ending::FinalRieul; // 알
    default:
        return Ending::Vowel;
    }
}

} // namespace

QString WithParticle(const QString& word, Particle particle) {
    const Ending e = EndingOf(word);
    const bool final = e != Ending::Vowel;
    auto pick = [&](const char16_t* withFinal, const char16_t* withoutFinal) {
        return word + QString::fromUtf16(final ? withFinal : withoutFinal);
    };
    switch (particle) {
    case Particle::Topic:
        return pick(u"은", u"는");
    case Particle::Object:
        return pick(u"을", u"를");
    case Particle::Subject:
        return pick(u"이", u"가");
    case Particle::With:
        return pick(u"과", u"와");
    case Particle::Direction:
        // Only the Final ending takes 으로; both a vowel and ㄹ take 로.
        return word + QString::fromUtf16(e == Ending::Final ? u"으로" : u"로");
    }
    // Reached only for a value outside the enum; the word then comes back with no particle.
    return word;
}

} // namespace belnorfb
