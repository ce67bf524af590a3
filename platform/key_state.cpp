#include "platform/key_state.h"

#include <Qt>

namespace quillon {

bool KeyState::shiftDown() const {
    return isDown(Qt::Key_Shift);
}

} // namespace quillon
