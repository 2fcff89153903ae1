// Each test makes its own processor and editor.
#include "tests/support/GuiTestSupport.h"

int main (int argc, char** argv)
{
    return subkarn::test::runGuiTests (argc, argv, "subkarn-editor-tests", false);
}
