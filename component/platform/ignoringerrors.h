#pragma once

#include <exception>

namespace R2OZAVurevuv {

// Runs one step of a procedure whose steps are tried each on its own: a step that fails is
// skipped without a message and the procedure goes on with the next.
template <class Step> void ignoringErrors(Step step) noexcept
{
    try {
        step();
    } catch (const std::exception &) {
    }
}

} // namespace R2OZAVurevuv
