// Whatever a camera sends back, the Tarq protocol stays inside its buffers
// and returns a result: each host transmission is answered with the next
// chunk of the input (a length byte, then that many bytes).
#include <cstddef>
#include <cstdint>

#include "scripted_port.h"
#include "tarq_commands.h"
#include "tarq_protocol.h"
#include "tarq_protocol_constants.h"

using namespace velmora;
using namespace velmora::tarq;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VirtualClock clock;
    size_t at = 0;
    SetPortOpener([&](const std::string&, APIRET*) -> std::unique_ptr<SerialPort> {
        auto port = std::make_unique<testing::ScriptedPort>(clock);
        port->SetResponder([&](const testing::Bytes&, testing::ScriptedPort&) {
            if (at >= size) return testing::Bytes{};
            const size_t length = std::min<size_t>(data[at], size - at - 1);
            testing::Bytes chunk(data + at + 1, data + at + 1 + length);
            at += 1 + length;
            return chunk;
        });
        return port;
    });
    TarqLink link;
    if (TarqLinkOpen(link, 1) != kTarqOk) return 0;
    uint8_t status[113], tables[524], owner[32] = {};
    TarqCommand(link, kOpReadStatus, 0, 0, status);
    TarqCommand(link, kOpReadCompressionTables, 0, 0, tables);
    TarqCommand(link, kOpSetOwnerText, 0, 0, owner);
    TarqSetLineSpeed(link, 3);
    TarqHandshake(link, reinterpret_cast<const uint8_t*>(kHandshakeText.data()));
    uint8_t piece[1024];
    TarqReceiveBlocks(link, piece, sizeof piece, 1025, kPieceAbort);
    TarqLinkClose(link);
    SetPortOpener(nullptr);
    return 0;
}
