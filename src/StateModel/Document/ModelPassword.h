#pragma once
// The model author's password, kept as a salted hash.
//
// A model document stores no password an attacker could read back from a saved model: what the
// author types when locking is turned into a PBKDF2-HMAC-SHA256 key over a random 16-byte salt,
// and the document keeps the text "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key in
// base 64).  Unlocking derives the key again from the typed text with the stored salt and
// iteration count and compares the two keys in constant time; the typed text itself is never
// stored, logged or compared anywhere else.
//
// Documents saved before this form hold the password itself.  A stored value that is not in the
// hash form is compared with the typed text as it is (exactly, letter case counting); the next
// lock replaces it by a hash.  Plain functions, free of the object tree.

#include <QtCore/QString>

namespace zv::modeldoc {

// The iteration count of new hashes.
inline constexpr int kPasswordIterations = 60000;

// The stored form of the typed text (a new random salt every call, so two hashes of one text
// differ).  The empty text has a hash like any other.
QString HashModelPassword(const QString& typed, int iterations = kPasswordIterations);
// Whether the stored value has the hash form (prefix, a positive iteration count, a salt and a
// key of 32 bytes).
bool IsModelPasswordHash(const QString& stored);
// Whether the typed text unlocks a model whose stored value is stored: the hash form is checked
// by deriving the key again; any other value must equal the typed text exactly.
bool CheckModelPassword(const QString& typed, const QString& stored);

}  // namespace zv::modeldoc
