// Project files as a user hands them over (projectfiles/projectfile.h): read within the limits
// or refused with a ProjectFileError, and what is read writes back to a text that reads as the
// same project.
#include "fuzzinput.h"
#include "projectfiles/projectfile.h"
#include "projectfiles/projectfileerror.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    projectfiles::ProjectFile file;
    try {
        file = projectfiles::readProjectFile(fuzzing::bytesOf(data, size));
    } catch (const projectfiles::ProjectFileError &) {
        return 0;
    }
    QByteArray written;
    try {
        written = projectfiles::writeProjectFile(file);
    } catch (const projectfiles::ProjectFileError &refused) {
        fuzzing::fail("a project that was read cannot be written", refused.description());
    }
    QByteArray again;
    try {
        again = projectfiles::writeProjectFile(projectfiles::readProjectFile(written));
    } catch (const projectfiles::ProjectFileError &refused) {
        fuzzing::fail("a written project cannot be read",
                      QString::fromUtf8(written) + u'\n' + refused.description());
    }
    if (again != written)
        fuzzing::fail("a project changed on its way back",
                      QString::fromUtf8(written) + u'\n' + QString::fromUtf8(again));
    return 0;
}
