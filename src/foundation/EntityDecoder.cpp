#include "foundation/EntityDecoder.h"

#include "foundation/NumericText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QChar kAmpersand = QLatin1Char('&');
const QChar kSemicolon = QLatin1Char(';');
const QChar kBackslash = QLatin1Char('\\');

struct NamedEntity {
    const char* name;
    char16_t character;
};

constexpr NamedEntity kNamedEntities[] = {
    {"amp", u'&'}, {"quot", u'"'}, {"gt", u'>'}, {"lt", u'<'}, {"laquo", u'\u00ab'}, {"raquo", u'\u00bb'},
};

// The entities that, after a backslash, are a backslash form of the character they decode to.
const QLatin1String kBackslashApostrophe("#039");
const QLatin1String kBackslashQuote("quot");

// The character an entity's name stands for; none for a name kept as it stands (an unknown name,
// the number 0, a hexadecimal number, which reads as 0).
std::optional<char16_t> characterOf(QStringView name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        const qint32 number = NumericText::intValue(name.mid(1));
        if (number != 0)
            return static_cast<char16_t>(number); // one UTF-16 unit, modulo 65536
        return std::nullopt;
    }
    for (const auto& [entity, character] : kNamedEntities) {
        if (name == QLatin1String(entity))
            return character;
    }
    return std::nullopt;
}

// When each character came to be, in steps: 0 for the text's own, 2k - 1 for the backslash forms
// of pass k and 2k for its entities. A rule applies in the first step after all it reads is there.
using Step = quint32;

Step entityStepAfter(Step latest)
{
    return (latest | 1) + 1;
}

class Decoding {
public:
    explicit Decoding(qsizetype length)
    {
        text_.reserve(length);
        steps_.reserve(size_t(length));
        marks_.reserve(size_t(length)); // only the pages used are touched; growth is never copied
    }

    void append(QChar c, Step step, bool fromAmp)
    {
        for (;;) {
            text_.append(c);
            steps_.push_back({step, fromAmp});
            if (c == kAmpersand || c == kSemicolon)
                marks_.push_back(text_.size() - 1);
            if (c != kSemicolon)
                return;
            const std::optional<Made> made = decodeEntityEndingHere();
            if (!made)
                return;
            truncate(made->from);
            c = made->character;
            step = made->step;
            fromAmp = made->fromAmp;
        }
    }

    QString take() { return std::move(text_); }

private:
    struct Origin {
        Step step : 31; // a step per pass and kind: a text would need 2^30 passes to reach it
        bool fromAmp : 1; // an "&" made from "&amp;": see decodeEntityEndingHere
    };
    static_assert(sizeof(Origin) == sizeof(Step), "one word per character of a text being decoded");
    struct Made {
        qsizetype from; // where the characters it replaces begin
        QChar character;
        Step step;
        bool fromAmp;
    };

    Step latestStep(qsizetype from, qsizetype to) const
    {
        Step latest = 0;
        for (qsizetype i = from; i < to; ++i)
            latest = std::max(latest, steps_[size_t(i)].step);
        return latest;
    }

    // The ";" just appended closes "&name;" when the mark before it is an "&": no "&" or ";" lies
    // between. Answers what replaces it, if anything does.
    std::optional<Made> decodeEntityEndingHere() const
    {
        if (marks_.size() < 2)
            return std::nullopt;
        const qsizetype amp = marks_[marks_.size() - 2];
        const qsizetype end = text_.size();
        if (text_[amp] != kAmpersand)
            return std::nullopt;
        const QStringView name = QStringView(text_).mid(amp + 1, end - amp - 2);
        const std::optional<char16_t> character = characterOf(name);
        if (!character)
            return std::nullopt;
        const Step latest = latestStep(amp, end);
        if (amp > 0 && text_[amp - 1] == kBackslash && (name == kBackslashApostrophe || name == kBackslashQuote)) {
            // A backslash form, "\&#039;" or "\&quot;", wins over the entity inside it when the
            // backslash is there by the pass that would decode the entity.
            const Step backslash = steps_[size_t(amp - 1)].step;
            const Origin ampersand = steps_[size_t(amp)];
            const Step rest = latestStep(amp + 1, end);
            if (ampersand.fromAmp && std::max(backslash, rest) < ampersand.step) {
                // "\&amp;#039;" was whole before its "&amp;" was decoded: that pass took it at once.
                return Made{amp - 1, *character, Step(ampersand.step - 1U), false};
            }
            if (backslash <= latest)
                return Made{amp - 1, *character, latest + 1, false};
        }
        return Made{amp, *character, entityStepAfter(latest), name == QLatin1String("amp")};
    }

    void truncate(qsizetype size)
    {
        text_.truncate(size);
        steps_.resize(size_t(size));
        while (!marks_.empty() && marks_.back() >= size)
            marks_.pop_back();
    }

    QString text_;
    std::vector<Origin> steps_;
    std::vector<qsizetype> marks_; // where the "&" and ";" of text_ are, in order
};

} // namespace

QString EntityDecoder::decode(const QString& text)
{
    if (!text.contains(kAmpersand))
        return text; // nothing to decode: every rule starts at an "&"
    Decoding decoding(text.size());
    for (const QChar c : text)
        decoding.append(c, 0, false);
    return decoding.take();
}
