#pragma once
#include <QString>

namespace quillon {

// The desktop shell: open a file, folder or address with its default handler.
class Shell {
public:
    virtual ~Shell() = default;
    // false when nothing could be asked to open it.
    virtual bool open(const QString& pathOrUrl) = 0;
};

} // namespace quillon
