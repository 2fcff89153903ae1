#pragma once

#include "lookandfeel/HelpBubble.h"
#include "services/newsfeed/QV_NewsFeedComponent.h"

namespace quorvia
{
/** The bell's help bubble. */
class QV_NewsFeedComponent::newsHelpPopupDisplayComponent : public HelpBubble
{
public:
    using HelpBubble::HelpBubble;
};
} // namespace quorvia
