#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Finds the links in free text, in text order: URLs with a scheme ("https://…", "mailto:…"),
// "www." and bare domain names with a letter top-level domain (given the http scheme) and
// e-mail addresses (given the mailto scheme). Punctuation at the end of a sentence and a
// closing bracket or quote without its opening one end a link; a link written as
// href="…" or <…> is taken whole. Pure and thread-safe.
namespace LinkDetector {
struct Link {
    qsizetype offset = 0; // where the link's text starts
    QString text; // the link as written (a bare domain without its scheme)
    QUrl url;
};

QList<Link> find(const QString &text);
// The URLs of find(), in order.
QList<QUrl> urls(const QString &text);
}
