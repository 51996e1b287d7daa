// The writers of a scene capture: a VRML 1.0 text scene or a SURF model that the SURF
// loader reads again, chosen by the format the capture began with. Calls capture/ (the
// lists), files/ (paths), display/, math/ and memory/.
#pragma once

// Results: 1 when the file was written whole; 0 when the capture is off, began for the
// other format, or the file cannot be created or written (a partly written file is
// removed). Either way a call that found its capture switches it off; the lists are
// freed once the file is written, and kept when it could not be.
int DzWriteVrml();
int DzWriteSurf();
