// Replaced as the retrieval layer lands.
