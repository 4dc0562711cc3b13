/*
 * Parses inline markup in one left-to-right scan followed by a pairing pass. step() consumes one
 * construct at a time and appends to m_tokens; code spans, autolinks and escapes are settled on
 * the spot, while delimiter runs and "[" stay open as placeholders. A "]" resolves its link at
 * once, including the emphasis inside the label, and processEmphasis() then pairs the remaining
 * delimiters over the whole list. Whatever finds no partner turns back into the characters typed,
 * and run() joins equal neighbours into the result.
 */
#include "InlineMarkdown.h"

#include <QRegularExpression>

#include <map>
#include <vector>

namespace InlineMarkdown {
namespace {

// A piece of the text in source order. Delimiters and brackets keep their text empty until
// makeLiteral() turns them into Text.
struct Token {
    enum Kind { Text, Delimiter, Bracket };
    Kind kind = Text;
    QString text;
    int styles = 0;
    QString link;
    // Closes the token to further text: text() will not append to it. Set for links and also for
    // code spans and escaped characters.
    bool linked = false;
    // Delimiter runs of '*', '_' or '~'.
    QChar marker;
    // What pairing has not used up yet; `original` keeps the length as typed, which the rule on
    // multiples of three needs.
    int count = 0;
    int original = 0;
    bool canOpen = false;
    bool canClose = false;
    // '[' openers: false once inside a link (no links within links).
    bool active = true;
};

// The null character counts as a space because at() returns it beyond either end, so the start and
// end of the text behave like blanks around a delimiter run.
bool isSpace(QChar c)
{
    return c.isNull() || c.isSpace();
}

bool isPunctuation(QChar c)
{
    return !c.isNull() && (c.isPunct() || c.isSymbol());
}

// The range test comes before the cast to char, which could otherwise turn a wider character into
// an ASCII one.
bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 128 && QByteArrayView("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").contains(char(c.unicode()));
}

// Only the unused delimiters come back: a run of three with two used becomes a single character,
// and a fully used run becomes an empty text that run() drops.
void makeLiteral(Token &t)
{
    if (t.kind == Token::Delimiter)
        t.text = QString(t.count, t.marker);
    else if (t.kind == Token::Bracket)
        t.text = QStringLiteral("[");
    t.kind = Token::Text;
}

class Parser {
public:
    explicit Parser(const QString &s) : m_s(s) {}

    QList<Run> run()
    {
        qsizetype i = 0;
        while (i < m_s.size())
            i = step(i);
        // With -1 as the bottom, the pass starts at the first token. It must come before the loop
        // below, which would turn the delimiters into plain text unpaired.
        processEmphasis(-1);
        for (Token &t : m_tokens)
            makeLiteral(t);
        QList<Run> runs;
        for (const Token &t : m_tokens) {
            if (t.text.isEmpty())
                continue;
            // Tokens can be split where the look does not change: "a\*b" is held as "a*" and "b",
            // and comes out as one run "a*b".
            if (!runs.isEmpty() && runs.last().styles == t.styles && runs.last().link == t.link)
                runs.last().text += t.text;
            else
                runs.append({t.text, t.styles, t.link});
        }
        return runs;
    }

private:
    // Yields a null character outside the text instead of failing; the scanning loops rely on this
    // to stop at the end.
    QChar at(qsizetype i) const { return i >= 0 && i < m_s.size() ? m_s.at(i) : QChar(); }

    void text(const QString &t, int styles = 0)
    {
        if (!m_tokens.empty() && m_tokens.back().kind == Token::Text && m_tokens.back().styles == styles
            && !m_tokens.back().linked) {
            m_tokens.back().text += t;
            return;
        }
        Token token;
        token.text = t;
        token.styles = styles;
        m_tokens.push_back(token);
    }

    // Handles the construct at i and returns the index after what it consumed. That is beyond i on
    // each path, which is what ends the loop in run().
    qsizetype step(qsizetype i)
    {
        const QChar c = m_s.at(i);
        if (c == u'\\') {
            const QChar next = at(i + 1);
            if (isAsciiPunctuation(next)) {
                text(QString(next));
                m_tokens.back().linked = true; // never joined into a delimiter run or a later token
                return i + 2;
            }
            if (next == u'\n')
                return i + 1; // a hard break: the line break stays, the backslash goes
            text(QStringLiteral("\\"));
            return i + 1;
        }
        if (c == u'`')
            return codeSpan(i);
        if (c == u'<') {
            if (const qsizetype end = autolink(i); end > i)
                return end;
            text(QStringLiteral("<"));
            return i + 1;
        }
        if (c == u'[') {
            // Only a placeholder: whether it starts a link is known when its "]" is reached.
            Token t;
            t.kind = Token::Bracket;
            m_tokens.push_back(t);
            return i + 1;
        }
        if (c == u']')
            return closeBracket(i);
        if (c == u'*' || c == u'_' || c == u'~')
            return delimiterRun(i);
        qsizetype end = i + 1;
        // These must be the same characters as those handled above; one left out here would be
        // swallowed as plain text when it follows other text.
        while (end < m_s.size() && !QStringView(u"\\`<[]*_~").contains(m_s.at(end)))
            ++end;
        text(m_s.mid(i, end - i));
        return end;
    }

    // The closing run must be exactly as long as the opening one. In "``a`b``" the single backtick
    // has length 1, not 2, so it is skipped and the content is "a`b".
    qsizetype codeSpan(qsizetype i)
    {
        qsizetype n = 0;
        while (at(i + n) == u'`')
            ++n;
        qsizetype j = i + n;
        while (j < m_s.size()) {
            if (m_s.at(j) != u'`') {
                ++j;
                continue;
            }
            qsizetype m = 0;
            while (at(j + m) == u'`')
                ++m;
            if (m == n) {
                QString content = m_s.mid(i + n, j - i - n);
                const bool allSpaces = content.trimmed().isEmpty();
                // One blank is taken from each end, which lets content begin or end with a
                // backtick: "`` ` ``" gives "`". Content made only of blanks is kept whole.
                if (content.size() >= 2 && !allSpaces && isSpace(content.front()) && isSpace(content.back()))
                    content = content.mid(1, content.size() - 2);
                Token t;
                t.text = content;
                t.styles = Code;
                t.linked = true; // a token of its own
                m_tokens.push_back(t);
                return j + m;
            }
            j += m;
        }
        // Without a closing run only the backticks become text, and the scan goes on right after
        // them, so markup further on still counts.
        text(QString(n, u'`'));
        return i + n;
    }

    // Returns i when nothing matches. The match is anchored at i, so a later "<" cannot be picked
    // up from here.
    qsizetype autolink(qsizetype i)
    {
        static const QRegularExpression uri(QStringLiteral("\\G<([A-Za-z][A-Za-z0-9+.\\-]{1,31}:[^\\x00-\\x20<>]*)>"));
        static const QRegularExpression email(
            QStringLiteral("\\G<([a-zA-Z0-9.!#$%&'*+/=?^_`{|}~\\-]+@[a-zA-Z0-9](?:[a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])?"
                           "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])?)*)>"));
        if (auto m = uri.match(m_s, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            m.hasMatch()) {
            addLinkToken(m.captured(1), m.captured(1));
            return m.capturedEnd();
        }
        if (auto m =
                email.match(m_s, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            m.hasMatch()) {
            addLinkToken(m.captured(1), QStringLiteral("mailto:") + m.captured(1));
            return m.capturedEnd();
        }
        return i;
    }

    void addLinkToken(const QString &label, const QString &destination)
    {
        Token t;
        t.text = label;
        t.link = destination;
        t.linked = true;
        m_tokens.push_back(t);
    }

    qsizetype delimiterRun(qsizetype i)
    {
        const QChar c = m_s.at(i);
        qsizetype n = 0;
        while (at(i + n) == c)
            ++n;
        const QChar before = at(i - 1);
        const QChar after = at(i + n);
        // A run can open when text follows it and close when text precedes it; punctuation on the
        // inner side is accepted only with a blank or punctuation on the outer side. The star in
        // "a*b" qualifies for both.
        const bool left = !isSpace(after) && (!isPunctuation(after) || isSpace(before) || isPunctuation(before));
        const bool right = !isSpace(before) && (!isPunctuation(before) || isSpace(after) || isPunctuation(after));
        Token t;
        t.kind = Token::Delimiter;
        t.marker = c;
        t.count = t.original = int(qMin<qsizetype>(n, 1 << 20));
        // Underscores inside a word do nothing: in "snake_case" the run is both left and right
        // with a letter on either side, so it can neither open nor close.
        if (c == u'_') {
            t.canOpen = left && (!right || isPunctuation(before));
            t.canClose = right && (!left || isPunctuation(after));
        } else {
            t.canOpen = left;
            t.canClose = right;
        }
        if (c == u'~' && n != 2) {
            t.canOpen = t.canClose = false; // only "~~" strikes through
        }
        // The part above the cap is added as plain text before the token, so no character of a
        // huge run is lost.
        if (n > t.count)
            text(QString(n - t.count, c));
        m_tokens.push_back(t);
        return i + n;
    }

    qsizetype closeBracket(qsizetype i)
    {
        qsizetype opener = -1;
        for (qsizetype k = qsizetype(m_tokens.size()) - 1; k >= 0; --k) {
            if (m_tokens[size_t(k)].kind == Token::Bracket) {
                opener = k;
                break;
            }
        }
        if (opener < 0) {
            text(QStringLiteral("]"));
            return i + 1;
        }
        Token &open = m_tokens[size_t(opener)];
        QString destination;
        const qsizetype end = open.active ? inlineLinkTail(i + 1, &destination) : -1;
        if (end < 0) {
            // Literal from now on, so the next "]" looks at the bracket further out. This must
            // precede text(), which may grow m_tokens and leave `open` dangling.
            makeLiteral(open);
            text(QStringLiteral("]"));
            return i + 1;
        }
        // The label's emphasis is settled first, with the bracket as the bottom, so a delimiter
        // inside cannot pair with one outside: in "*[a*](b)" both stars stay as text.
        processEmphasis(opener);
        open.text.clear();
        open.kind = Token::Text;
        for (size_t k = size_t(opener) + 1; k < m_tokens.size(); ++k) {
            makeLiteral(m_tokens[k]);
            m_tokens[k].link = destination;
            m_tokens[k].linked = true;
        }
        // Brackets further left now enclose a link and may not become one: in "[a [b](c) d](e)"
        // only "b" is linked, and the rest stays as typed.
        for (qsizetype k = 0; k < opener; ++k) {
            if (m_tokens[size_t(k)].kind == Token::Bracket)
                m_tokens[size_t(k)].active = false;
        }
        return end;
    }

    // "(destination "title")" at j; the index after it, or -1.
    qsizetype inlineLinkTail(qsizetype j, QString *destination) const
    {
        // `destination` is written only once the whole tail has been accepted, so a failed attempt
        // leaves it untouched.
        if (at(j) != u'(')
            return -1;
        j = skipBlank(j + 1);
        QString dest;
        // The bracketed form may hold spaces, but no line break and no unescaped "<"; without the
        // closing ">" there is no link.
        if (at(j) == u'<') {
            ++j;
            while (true) {
                const QChar c = at(j);
                if (c.isNull() || c == u'\n' || c == u'<')
                    return -1;
                if (c == u'>')
                    break;
                if (c == u'\\' && isAsciiPunctuation(at(j + 1))) {
                    dest += at(j + 1);
                    j += 2;
                    continue;
                }
                dest += c;
                ++j;
            }
            ++j;
        } else {
            // The bare form ends at a blank, a control character or an unmatched ")". In "(a(b)c)"
            // the inner pair raises and lowers the depth, and the last ")" at depth 0 ends the
            // destination "a(b)c".
            int depth = 0;
            while (true) {
                const QChar c = at(j);
                if (c.isNull() || c.unicode() <= 0x20 || c.category() == QChar::Other_Control)
                    break;
                if (c == u'\\' && isAsciiPunctuation(at(j + 1))) {
                    dest += at(j + 1);
                    j += 2;
                    continue;
                }
                if (c == u'(') {
                    if (++depth > 32)
                        return -1;
                } else if (c == u')') {
                    if (depth == 0)
                        break;
                    --depth;
                }
                dest += c;
                ++j;
            }
            if (depth != 0)
                return -1;
        }
        const qsizetype afterDestination = j;
        j = skipBlank(j);
        const QChar quote = at(j);
        // A title needs a blank between it and the destination. It is checked for form only; its
        // text is not kept.
        if (j > afterDestination && (quote == u'"' || quote == u'\'' || quote == u'(')) {
            const QChar close = quote == u'(' ? QChar(u')') : quote;
            ++j;
            while (true) {
                const QChar c = at(j);
                if (c.isNull())
                    return -1;
                if (c == u'\\' && isAsciiPunctuation(at(j + 1))) {
                    j += 2;
                    continue;
                }
                if (c == close)
                    break;
                if (quote == u'(' && c == u'(')
                    return -1;
                ++j;
            }
            j = skipBlank(j + 1);
        }
        if (at(j) != u')')
            return -1;
        *destination = dest;
        return j + 1;
    }

    // Spaces and tabs, with at most one line break among them.
    qsizetype skipBlank(qsizetype j) const
    {
        bool lineBreak = false;
        while (at(j) == u' ' || at(j) == u'\t' || (at(j) == u'\n' && !lineBreak)) {
            lineBreak = lineBreak || at(j) == u'\n';
            ++j;
        }
        return j;
    }

    // CommonMark's "process emphasis" over the tokens after `bottom`.
    void processEmphasis(qsizetype bottom)
    {
        // For each kind of closer, the index down to which a search has already found no opener.
        // Later closers of that kind stop there, which spares long texts repeated walks to the
        // start.
        std::map<std::pair<char16_t, int>, qsizetype> openersBottom;
        for (size_t closer = size_t(bottom + 1); closer < m_tokens.size(); ++closer) {
            Token &c = m_tokens[closer];
            if (c.kind != Token::Delimiter || !c.canClose)
                continue;
            // One closer can pair several times: in "***a***" two characters on each side go to
            // strong, then the last one to emphasis.
            while (c.count > 0) {
                const auto key =
                    std::make_pair(c.marker.unicode(), c.marker == u'~' ? 0 : c.original % 3 + (c.canOpen ? 3 : 0));
                const qsizetype floor = std::max(bottom, openersBottom.count(key) ? openersBottom[key] : bottom);
                qsizetype opener = -1;
                for (qsizetype k = qsizetype(closer) - 1; k > floor; --k) {
                    const Token &o = m_tokens[size_t(k)];
                    if (o.kind != Token::Delimiter || o.marker != c.marker || !o.canOpen || o.count == 0)
                        continue;
                    // Tildes pair only at equal length. For the others, if either side could both
                    // open and close, lengths adding up to a multiple of three do not pair unless
                    // both are multiples themselves. In "*foo**bar*" the "**" and the "*" add up
                    // to 3, so the outer stars pair and "**" stays as text.
                    if (c.marker == u'~') {
                        if (o.count != c.count)
                            continue;
                    } else if ((o.canClose || c.canOpen) && (o.original + c.original) % 3 == 0
                               && !(o.original % 3 == 0 && c.original % 3 == 0)) {
                        continue;
                    }
                    opener = k;
                    break;
                }
                if (opener < 0) {
                    openersBottom[key] = qsizetype(closer) - 1;
                    break;
                }
                Token &o = m_tokens[size_t(opener)];
                int used = 0;
                int style = 0;
                if (c.marker == u'~') {
                    used = c.count;
                    style = Strikethrough;
                } else {
                    used = (o.count >= 2 && c.count >= 2) ? 2 : 1;
                    style = used == 2 ? Strong : Emphasis;
                }
                // Delimiters caught between the pair lose their chance, so pairs never overlap: in
                // "*a _b* c_" both underscores stay as text. Styles are added to those already
                // set, which is how nested markup combines.
                for (size_t k = size_t(opener) + 1; k < closer; ++k) {
                    if (m_tokens[k].kind == Token::Delimiter)
                        makeLiteral(m_tokens[k]);
                    m_tokens[k].styles |= style;
                }
                o.count -= used;
                c.count -= used;
            }
        }
        // Nothing after `bottom` stays open. For a link label this keeps its leftover delimiters
        // from pairing with later text; tokens before the label remain open.
        for (size_t k = size_t(bottom + 1); k < m_tokens.size(); ++k) {
            if (m_tokens[k].kind == Token::Delimiter)
                makeLiteral(m_tokens[k]);
        }
    }

    // A reference, not a copy: the string must outlive the parser, as it does within parse().
    const QString &m_s;
    std::vector<Token> m_tokens;
};

}

QList<Run> parse(const QString &text)
{
    if (text.isEmpty())
        return {{QStringLiteral(" "), 0, {}}};
    return Parser(text).run();
}

}
