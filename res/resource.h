// Ids of the resources the program loads, shared by tarquel.rc and the code.
#pragma once

#define IDI_TARQUEL 1  // the application icon's group (its one image is 30001)
