/*
 * Gives EditorExtension its class id and the class record that ties it to its base Object and to
 * ProduceObject; construction passes straight through to Object.
 */
#include "Runtime/core/objects/EditorExtension.h"

EditorExtension::EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}

ClassID EditorExtension::GetClassID() const { return ClassIDs::EditorExtension; }

void DeclareEditorExtensionClass()
{
    Object::DeclareBaseClass(ClassIDs::Object);
    Object::AddClassRecord(ClassIDs::EditorExtension, ClassIDs::Object, "EditorExtension", sizeof(EditorExtension),
                           &ProduceObject<EditorExtension>, false);
}
