#pragma once

#include "lookandfeel/HelpBubble.h"
#include "lookandfeel/QV_TextButton.h"

// The help bubble of a top-bar button.
class QV_TextButton::helpPopupDisplayComponent : public quorvia::HelpBubble
{
public:
    using HelpBubble::HelpBubble;
};
