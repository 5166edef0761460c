// The name entry screen: the pilot's name typed with the pad.
#pragma once
void nameEntry();
