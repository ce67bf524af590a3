// The file-name mapping: any bytes give a text, and that text leads back to a text that
// shows the same (exactly the same bytes where the name was UTF-8 or escaped), and no text
// holds a line break.
#include "common/file_names.h"
#include "fuzz/fuzz_support.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray name = fuzz::bytes(data, size);
    const QString shown = file_names::fromBytes(name);
    const QByteArray back = file_names::toBytes(shown);
    QUILLON_FUZZ_CHECK(file_names::fromBytes(back) == shown);
    if (file_names::hasEscapes(shown) && !name.contains('/'))
        QUILLON_FUZZ_CHECK(back == name);
    QUILLON_FUZZ_CHECK(file_names::argumentText(shown.toUtf8()) == shown);
    // No text of a name holds a line break: each fits on one line of a list file.
    for (const QString& text : {shown, file_names::argumentText(name)})
        QUILLON_FUZZ_CHECK(!text.contains(u'\n') && !text.contains(u'\r'));
    return 0;
}
