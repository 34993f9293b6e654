#include "framedserver.h"

#include "contract/rpcframes.h"
#include "contract/rpcprotocol.h"

#include <thread>

namespace server {

namespace {

namespace frames = projectserver::frames;

// A host sends a request in one piece: one that stalls this long within a frame is dropped.
constexpr std::chrono::milliseconds frameTimeout{60000};

} // namespace

void serveFramed(int socket, RpcDispatcher &dispatcher)
{
    for (;;) {
        // Between requests the host may wait as long as it likes; a frame begun must arrive whole.
        if (frames::awaitFrame(socket) != frames::Outcome::Done)
            return;
        QByteArray request;
        std::size_t declared = 0;
        const frames::Outcome got =
            frames::readFrame(socket, &request, projectserver::rpc::BodyLimit, frameTimeout, &declared);
        QByteArray answer;
        if (got == frames::Outcome::TooLarge) {
            if (frames::skipBytes(socket, declared, frameTimeout) != frames::Outcome::Done)
                return;
            answer = RpcDispatcher::tooLarge();
        } else if (got != frames::Outcome::Done) {
            return;
        } else {
            const RpcAnswer handled = dispatcher.handle(request);
            if (handled.delay.count() > 0)
                std::this_thread::sleep_for(handled.delay);
            answer = handled.body;
        }
        if (frames::writeFrame(socket, answer) != frames::Outcome::Done)
            return;
    }
}

} // namespace server
