#include "config/token_store.h"

#include "config/keychain_token_store.h"

TokenStore::~TokenStore() = default;

TokenStore &TokenStore::system()
{
    static KeychainTokenStore store;
    return store;
}
