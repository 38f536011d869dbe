// Fuzz target: bytes from a peer, as the connection's reader sees them (split anywhere),
// and the codec's reads in an order the input chooses. Nothing may crash, hang or
// allocate beyond what the input holds.
#include <cstddef>
#include <cstdint>

#include "core/codec/CBytesBuffer.h"
#include "core/codec/CBytesConvert.h"
#include "network/ProtocalData.h"

using namespace Varnix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte splits the input into two arrivals.
    size_t cut = data[0] % (size + 1);
    CBytesBuffer raw;
    ProtocalData* p = ProtocalData::VX_Acquire();
    Bytes first(data, data + cut), second(data + cut, data + size), all(data, data + size);
    raw.VX_write(&first, static_cast<int>(first.size()));
    while (p->VX_Read(&raw)) p->VX_Reset();
    raw.VX_write(&second, static_cast<int>(second.size()));
    while (p->VX_Read(&raw)) p->VX_Reset();
    p->VX_Release();

    // The same bytes through the codec, each read chosen by the next byte.
    CBytesBuffer buf;
    buf.VX_write(&all, static_cast<int>(all.size()));
    for (size_t i = 0; i < size && buf.DataSize() > 0; ++i) {
        try {
            switch (data[i] % 8) {
                case 0:
                    CBytesConvert::VX_readnumber(&buf);
                    break;
                case 1:
                    CBytesConvert::VX_readstring(&buf);
                    break;
                case 2:
                    CBytesConvert::VX_readboolean(&buf);
                    break;
                case 3:
                    CBytesConvert::VX_readsize(&buf);
                    break;
                case 4:
                    CBytesConvert::VX_readuint16(&buf);
                    break;
                case 5:
                    CBytesConvert::VX_readuint32(&buf);
                    break;
                case 6:
                    CBytesConvert::VX_readuint64(&buf);
                    break;
                case 7:
                    CBytesConvert::VX_readbytes(&buf, data[i]);
                    break;
            }
        } catch (const std::exception&) {
            // Reads cut short are errors the caller gets: fine.
        }
    }
    return 0;
}
