#pragma once

struct ContactRecord;
class ScriptObject;

// The script "Collision" of a contact record for the side being told (the
// record's `swapped`): 0 is side 0, which sees side 1 as the other; 1 the
// reverse. The other side's velocity relative to the receiver's, its rigid
// body and first collider, and a new "ContactPoint" array in record order,
// each with the receiver's collider first and the normal turned towards the
// receiver. Null without the script classes.
ScriptObject* MakeScriptCollision(const ContactRecord& record);
