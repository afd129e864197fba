#pragma once
// Decoder family codes, as stored in the timing programs' `tipoTransp` setting.

namespace kvl::decoders {

enum DecoderType : int {
    dtKeyboard = 0, // any code outside 1-8 also means the keyboard
    dtCompatible = 1,
    dtAmb20 = 2,
    dtAmbRc = 3,
    dtP3 = 4,
    dtTranX = 5,
    dtX2 = 6,
    dtXtra = 7,
    dtMyWer = 8,
};

} // namespace kvl::decoders
