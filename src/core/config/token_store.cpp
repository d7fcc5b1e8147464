/*
 * Out-of-line destructor, and the process-wide keychain-backed store.
 */
#include "core/config/token_store.h"

#include "core/config/keychain_token_store.h"

TokenStore::~TokenStore() = default;

TokenStore &TokenStore::system()
{
    static KeychainTokenStore store;
    return store;
}
