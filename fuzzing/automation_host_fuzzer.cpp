// Request lines as a client writes them to the automation host's standard input, one
// conversation per input, with the standard classes to create.
#include "fuzzinput.h"

#include "automation/standardclasses.h"
#include "pdm-automation/automationsession.h"

// Objects that a client links into a cycle (a Vector added to itself) live until the host ends,
// as reference-counted objects do; that is no leak of the host's.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    automation::registerStandardClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    automationhost::AutomationSession session;
    for (const QByteArray &line : fuzzing::bytesOf(data, size).split('\n'))
        (void)session.handleLine(line);
    return 0;
}
