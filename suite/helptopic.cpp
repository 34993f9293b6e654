/*
 * Finds a help page on disk by its number and always hands back something to display, with found
 * telling a real page from the substitute.
 */
#include "helptopic.h"

#include "resourcefolders.h"

#include <QDir>
#include <QFile>

namespace suite {

namespace {

QString missingTopicPage(qint32 id)
{
    // The single arg call fills both %1 places with the id.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>帮助 - Help</title></head><body>"
                          "<h2>没有此主题的帮助</h2>"
                          "<p>找不到帮助主题 %1。</p>"
                          "<h2>No help for this topic</h2>"
                          "<p>There is no help for topic %1.</p>"
                          "</body></html>")
        .arg(id);
}

} // namespace

HelpTopic HelpTopic::load(qint32 id)
{
    HelpTopic topic;
    topic.id = id;
    topic.folder = ResourceFolders::help();
    QFile file(QDir(topic.folder).filePath(QString::number(id) + QStringLiteral(".html")));
    // Any failure to open the file leads to the substitute page, not just a missing file; an empty
    // file still counts as found.
    if (file.open(QIODevice::ReadOnly)) {
        topic.html = QString::fromUtf8(file.readAll());
        topic.found = true;
    } else {
        topic.html = missingTopicPage(id);
    }
    return topic;
}

} // namespace suite
