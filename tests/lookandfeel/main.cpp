// The look and feel under test draws controls bound to one processor.
#include "tests/support/GuiTestSupport.h"

int main (int argc, char** argv)
{
    return subkarn::test::runGuiTests (argc, argv, "subkarn-lookandfeel-tests", true);
}
