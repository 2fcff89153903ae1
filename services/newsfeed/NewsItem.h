#pragma once

#include <juce_core/juce_core.h>

namespace quorvia
{

/** One entry of the downloaded news list. */
struct NewsItem
{
    int id = 0; // the server's item number, 0 when it sent none
    juce::String title; // menu text
    juce::String url; // the page to open, tracking query included
    juce::String tags; // the server's tag text
    bool read = false; // always false for a downloaded item
    bool isForThisPlugin = false; // tags name this product rather than the general news
};

/** One entry of the news cache file as it was last read. */
struct NewsReadMarker
{
    int id = 0;
    bool read = false;
    bool isForThisPlugin = false; // kept in the file for completeness; nothing decides on it
};

} // namespace quorvia
