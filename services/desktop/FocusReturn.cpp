#include "services/desktop/FocusReturn.h"

namespace quorvia
{

void FocusReturn::restore()
{
    auto* control = opener.getComponent();
    opener = nullptr;
    if (control == nullptr || ! control->isShowing() || ! control->getWantsKeyboardFocus())
        return;
    // A box that is still modal over the window keeps the keyboard; the
    // control gets it when that box closes in turn.
    if (control->isCurrentlyBlockedByAnotherModalComponent())
        return;
    control->grabKeyboardFocus();
}

} // namespace quorvia
