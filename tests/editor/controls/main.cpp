// The controls under test bind to the parameters of one processor.
#include "tests/support/GuiTestSupport.h"

int main (int argc, char** argv)
{
    return subkarn::test::runGuiTests (argc, argv, "subkarn-controls-tests", true);
}
