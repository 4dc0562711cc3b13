/*
 * Checks how links are found in free text and how one of them is chosen for joining a meeting.
 * LinkDetector returns the links of a text in order, completed and normalised. MeetingLinks picks
 * from an event's fields or from pasted text, or judges a stored manual link, and answers with
 * http and https addresses alone. The three choosers differ in strictness, which their tables
 * show.
 */
#include "LinkDetector.h"
#include "MeetingLinks.h"

#include <gtest/gtest.h>

namespace {
// Makes a missing link a visible value, so that the tables can expect it like an address.
QString text(const std::optional<QUrl> &url)
{
    return url ? url->toString() : QStringLiteral("<none>");
}
}

TEST(LinkDetector, FindsLinksAsWrittenInRealText)
{
    // Closing punctuation and quotes are cut off, but a bracket opened inside the address stays.
    // HTML's &amp; is decoded, a bare host gets http and a mail address mailto. Times, version
    // numbers and file names must not match.
    const struct {
        const char *input;
        QStringList urls;
    } cases[] = {
        {"Join: https://zoom.us/j/1.", {"https://zoom.us/j/1"}},
        {"(see https://example.org/a_(b)) and more", {"https://example.org/a_(b)"}},
        {"\"https://example.org/q?x=1\",", {"https://example.org/q?x=1"}},
        {"<https://teams.microsoft.com/l/meetup-join/19%3ameeting_N2Q%40thread.v2/0?context=%7b%22Tid%22%7d>",
         // Percent escapes come back in upper case: the same link.
         {"https://teams.microsoft.com/l/meetup-join/19%3Ameeting_N2Q%40thread.v2/0?context=%7B%22Tid%22%7D"}},
        {"<a href=\"https://meet.google.com/abc-defg-hij?authuser=0&amp;hs=1\">Join with Google Meet</a>",
         {"https://meet.google.com/abc-defg-hij?authuser=0&hs=1"}},
        {"Dial www.example.com/dial or zoom.us/j/99; ask ann.lee@example.co.uk!",
         {"http://www.example.com/dial", "http://zoom.us/j/99", "mailto:ann.lee@example.co.uk"}},
        {"mailto:team@example.org?subject=Hi", {"mailto:team@example.org?subject=Hi"}},
        {"zoommtg://zoom.us/join?confno=1 then HTTPS://Zoom.us/j/2",
         {"zoommtg://zoom.us/join?confno=1", "https://zoom.us/j/2"}},
        {"e.g. 10:30, v1.2, file.x, a.b.c1, user@host, nothing here", {}},
        {"'https://whereby.com/room'", {"https://whereby.com/room"}},
    };
    for (const auto &c : cases) {
        QStringList found;
        // Links are collected in the order found, so a text with several of them checks the order
        // as well.
        for (const QUrl &url : LinkDetector::urls(QString::fromUtf8(c.input)))
            found.append(url.toString());
        EXPECT_EQ(found.join(u' ').toStdString(), c.urls.join(u' ').toStdString()) << c.input;
    }
}

TEST(MeetingLinks, EventLinkPrefersMeetingHostsThenTheWebUrlField)
{
    using S = std::optional<QString>;
    // A known meeting host wins, with the location ahead of the notes, even over an ordinary link
    // earlier in the same text. Failing that, the url field is used if it is http or https. An
    // ordinary link found just in the notes is not used. Subdomains such as acme.zoom.us match,
    // while notzoom.us does not.
    const struct {
        S location, notes, url;
        const char *expected;
    } cases[] = {
        {"https://zoom.us/j/1", "https://meet.google.com/aaa-bbbb-ccc", {}, "https://zoom.us/j/1"},
        {{},
         "Agenda https://example.org/doc then https://teams.microsoft.com/l/meetup-join/x",
         {},
         "https://teams.microsoft.com/l/meetup-join/x"},
        {{}, "https://MEET.Google.com/Abc-Def", {}, "https://meet.google.com/Abc-Def"},
        {{}, "https://notzoom.us/j/1", {}, "<none>"},
        {{}, "https://acme.zoom.us/j/5", {}, "https://acme.zoom.us/j/5"},
        {"Room 4", {}, "https://example.org/event", "https://example.org/event"},
        {"Room 4", {}, "mailto:a@example.org", "<none>"},
        {{}, "https://example.org/only", "", "<none>"},
        // Another scheme never beats or replaces a web link.
        {"zoommtg://zoom.us/join?confno=1", {}, "HTTPS://example.org/x", "https://example.org/x"},
        {{}, "httpx://zoom.us/j/1", "httpx://example.org", "<none>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(MeetingLinks::joinUrl(c.location, c.notes, c.url)), QString::fromUtf8(c.expected))
            << c.notes.value_or(c.location.value_or("")).toStdString();
}

TEST(MeetingLinks, PastedTextYieldsTheMeetingLinkElseTheFirstWebLink)
{
    // Unlike with an event, an ordinary web link is good enough here. Mail addresses and other
    // schemes are passed over, so the second text yields its link and the third nothing.
    const struct {
        const char *input;
        const char *expected;
    } cases[] = {
        {"Hi, join here https://us02web.zoom.us/j/8123?pwd=Ab.1 — thanks", "https://us02web.zoom.us/j/8123?pwd=Ab.1"},
        {"ann@example.org or https://example.org/room", "https://example.org/room"},
        {"ann@example.org", "<none>"},
        {"example.org", "http://example.org"},
        {"zoommtg://zoom.us/join?confno=1", "<none>"},
        {"   ", "<none>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(MeetingLinks::detectMeetingLink(QString::fromUtf8(c.input))), QString::fromUtf8(c.expected))
            << c.input;
}

TEST(MeetingLinks, AManualLinkJoinsOnlyAsAnAbsoluteWebUrl)
{
    // Nothing is completed or searched for: zoom.us/j/1 is refused for its missing scheme, though
    // pasted text such as example.org would be given http. An address without a host is refused as
    // well.
    const struct {
        std::optional<QString> link;
        const char *expected;
    } cases[] = {
        {QStringLiteral("https://zoom.us/j/1"), "https://zoom.us/j/1"},
        {QStringLiteral("zoom.us/j/1"), "<none>"},
        {QStringLiteral("javascript:alert(1)"), "<none>"},
        {QStringLiteral("file:///etc/passwd"), "<none>"},
        {QStringLiteral("https:///nohost"), "<none>"},
        {QStringLiteral("not a url at all"), "<none>"},
        {std::nullopt, "<none>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(MeetingLinks::manualJoinUrl(c.link)), QString::fromUtf8(c.expected))
            << c.link.value_or("-").toStdString();
}
