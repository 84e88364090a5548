#pragma once
// What copper lies on a component's pin: the check after a part was given another footprint.
#include "nets/NetRec.h"

class CNetArray;

// The first net other than ownNet whose tracks or vias touch the pin's pad on an enabled copper layer; -1 when none
// does. The nets' boxes must be up to date.
int NetOfCopperOnPin(const CNetArray& nets, const CmpPadRec& pin, int ownNet);
