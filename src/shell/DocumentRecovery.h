// Where the documents' recovery records live, and the question at start about those a dead
// instance left: the documents that had unsaved changes when it was killed or the machine went
// down.
#pragma once

#include <string>

namespace vp {

class TVpFileFrame;

// "$XDG_STATE_HOME/vellumpad/recovery" (else "~/.local/state/vellumpad/recovery"); the journals
// make it, private, at their first write.
std::string VpRecoveryFolder();

// Asks once about every record no running instance holds, naming each document, when it was last
// edited and how much of it was unsaved: Recover opens them as modified documents (a record whose
// file changed so that its text cannot be rebuilt stays), Discard deletes the records, Later keeps
// them for the next start. Records that cannot be read are named too, and stay where the reader
// set them aside. Says nothing when there is nothing to tell.
void OfferRecovery(TVpFileFrame& frame);

}  // namespace vp
