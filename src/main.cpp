#include "shell/app.h"

int main() { return talvore::runCourse(); }
