/*
 * Makes a new loader for each call, so no title is kept between calls.
 */
#include "messagetitle.h"

#include "resourceloader.h"

namespace suite {

QString messageTitle()
{
    ResourceLoader loader;
    loader.setBaseName(QStringLiteral("V2Ododuviredi"));
    return loader.loadString(QStringLiteral("Tessaly提示"));
}

} // namespace suite
