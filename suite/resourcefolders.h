#pragma once

#include <QString>

namespace suite {

// Where the suite's run-time files live: the compiled translations ("translations", files
// <base>_<language>.qm), the help topics ("help", files <id>.html) and the demo projects'
// template workbooks ("templates", files <name>.xls). The build puts these folders at the top
// of the build tree. A folder is taken from, in this order:
//   1. the root the host sets with setRoot (the folder that holds "translations", "help" and
//      "templates");
//   2. the environment variable PDM_RESOURCE_DIR, naming such a root;
//   3. the nearest of the application's folder and its parent folders that holds a folder of
//      that name, so that every program and test of a build tree finds the build's files;
//   4. the installed root beside the application's folder (<bin>/../share/pdm-import for the
//      install layout the build was configured with), so that installed programs find the
//      installed files wherever the tree was installed.
class ResourceFolders
{
public:
    static constexpr auto environmentVariable = "PDM_RESOURCE_DIR";

    // An empty path returns to the environment variable and the search.
    static void setRoot(const QString &path);
    static QString root();

    static QString translations();
    static QString help();
    static QString templates();

private:
    static QString folder(const QString &name);
};

} // namespace suite
