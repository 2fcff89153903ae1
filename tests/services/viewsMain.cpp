// The views under test share one processor.
#include "tests/support/GuiTestSupport.h"

int main (int argc, char** argv)
{
    return subkarn::test::runGuiTests (argc, argv, "subkarn-views-tests", true);
}
