#include "editor/EditorLayout.h"
#include "tests/editor/EditorFixture.h"

using namespace subkarn;
using namespace subkarn::test;
