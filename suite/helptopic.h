#pragma once

#include <QString>

namespace suite {

// One page of the suite's help: the topic <id>.html of ResourceFolders::help(), read as UTF-8,
// or, when there is no such topic, a page saying so that names the id.
struct HelpTopic
{
    qint32 id = 0;
    bool found = false;
    QString html;
    // The folder that the page's links and images are relative to.
    QString folder;

    static HelpTopic load(qint32 id);
};

} // namespace suite
