# Shell completion for velmora-cli, where Debian's bash and zsh look for it.
install(FILES completion/velmora-cli.bash DESTINATION share/bash-completion/completions
  RENAME velmora-cli)
install(FILES completion/_velmora-cli DESTINATION share/zsh/vendor-completions)
add_test(NAME completion_test
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/completion_test.sh ${CMAKE_CURRENT_SOURCE_DIR}/completion)
