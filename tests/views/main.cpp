// The views under test share one processor.
#include "tests/controls/GuiTestSupport.h"

int main (int argc, char** argv)
{
    return subkarn::test::runGuiTests (argc, argv, "subkarn-views-tests", true);
}
