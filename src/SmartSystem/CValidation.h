#pragma once

// Empty, non-virtual base at the bottom of the object chain and of a few small helper classes.
class CValidation
{
};
