#include "ui/links/linkify.h"

#include "host/services/link_opener.h"

#include <array>

namespace tavro::ui {
namespace {

constexpr std::array<QLatin1StringView, 4> addressStarts{
    QLatin1StringView("https://"), QLatin1StringView("http://"), QLatin1StringView("mailto:"),
    QLatin1StringView("tel:")};

// Styled text collapses white space like HTML: a run of spaces keeps its
// first space (where a line may wrap) and the rest become &nbsp;; a
// tab counts as four spaces; line breaks become <br>.
void appendEscaped(QString& out, QStringView text, bool& afterSpace) {
    const QLatin1String noBreakSpace("&nbsp;");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\n':
            out += QLatin1String("<br>");
            break;
        case ' ':
            out += afterSpace ? noBreakSpace : QLatin1String(" ");
            break;
        case '\t':
            out += afterSpace ? noBreakSpace : QLatin1String(" ");
            for (int i = 0; i < 3; ++i)
                out += noBreakSpace;
            break;
        default:
            out += c;
        }
        // After a line break a leading space would be dropped too.
        afterSpace = c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
    }
}

bool endsAddress(QChar c) {
    return c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"');
}

// The length of the address candidate that starts at `from`, or 0.
qsizetype candidateAt(const QString& text, qsizetype from) {
    if (from > 0 && text.at(from - 1).isLetterOrNumber()) return 0;
    const QStringView rest = QStringView(text).mid(from);
    if (!std::any_of(addressStarts.begin(), addressStarts.end(),
                     [&](QLatin1StringView start) { return rest.startsWith(start); }))
        return 0;
    qsizetype end = from;
    while (end < text.size() && !endsAddress(text.at(end)))
        ++end;
    // Closing punctuation belongs to the sentence, not the address.
    static const QString trailing = QStringLiteral(".,;:!?'");
    while (end > from) {
        const QChar last = text.at(end - 1);
        const QStringView kept = QStringView(text).mid(from, end - from);
        if (trailing.contains(last) ||
            (last == QLatin1Char(')') &&
             kept.count(QLatin1Char('(')) < kept.count(QLatin1Char(')'))))
            --end;
        else
            break;
    }
    return end - from;
}

} // namespace

QString linkifiedStyledText(const QString& plainText) {
    QString out;
    out.reserve(plainText.size() + plainText.size() / 8);
    bool afterSpace = true; // leading spaces are kept too
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < plainText.size();) {
        const qsizetype length = candidateAt(plainText, i);
        const QString address = plainText.mid(i, length);
        if (length == 0 || !host::isOpenableAddress(address)) {
            ++i;
            continue;
        }
        appendEscaped(out, QStringView(plainText).mid(plainFrom, i - plainFrom), afterSpace);
        // Styled text reads an anchor's address as written, without entities;
        // an address never holds a quote or an angle bracket.
        out += QLatin1String("<a href=\"") + address + QLatin1String("\">");
        appendEscaped(out, address, afterSpace);
        out += QLatin1String("</a>");
        i += length;
        plainFrom = i;
    }
    appendEscaped(out, QStringView(plainText).mid(plainFrom), afterSpace);
    return out;
}

} // namespace tavro::ui
